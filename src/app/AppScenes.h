#pragma once

// The shell's wiring of every screen: each one registered with the scene factory under its name from
// SceneNames, and the answer to a session's start (the main screen put on the signing-in stack). Called
// once at launch, and by the tests that open screens by name; a second call does nothing.
namespace AppScenes {
void registerAll();
}

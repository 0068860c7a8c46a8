#pragma once

#include "platform/SceneFactory.h"

// The scenes of the storyboard "Main" that are built so far, registered with the scene factory.
namespace AppScenes {
void registerAll();
}

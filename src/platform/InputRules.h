#pragma once

// The application's one filter of user input, installed once per application object (later calls do
// nothing). Every object's events pass through it; see InputRules.cpp for the order of its steps.
namespace InputRules {

void install();

} // namespace InputRules

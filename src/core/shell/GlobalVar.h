#pragma once
// The shared application state lives with the core (no widget needed to load
// or test a school year); the shell reaches it under this name too.
#include "core/model/Kalistra_Global.h"

// Precompiled for the test executables: the module headers plus GoogleTest.
#pragma once

#include "cmake/pch/modules.h"

#include <gtest/gtest.h>

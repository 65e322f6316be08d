#include "core/events/event_bus.h"

#include <gtest/gtest.h>

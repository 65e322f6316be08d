// The buff chain is a header-only template; this file gives the module a unit and
// checks that the header stands on its own.
#include "character/attributes/buff_attribute.h"

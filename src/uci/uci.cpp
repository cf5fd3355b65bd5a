// Command loop and dispatch.
#include "core/types.h"

#include "PlanOfUseFixture.h"

#include "FacePlacement.h"

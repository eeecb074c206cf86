#pragma once

// The three profile types the import looks up by number.
#include "models/fit/profile/file_type.h"
#include "models/fit/profile/garmin_product.h"
#include "models/fit/profile/manufacturer.h"

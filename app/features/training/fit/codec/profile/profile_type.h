#pragma once

// The three profile types the import looks up by number.
#include "features/training/fit/codec/profile/file_type.h"
#include "features/training/fit/codec/profile/garmin_product.h"
#include "features/training/fit/codec/profile/manufacturer.h"

#pragma once

// Every section of the details page, one header each; the page and its tests include them all.
#include "features/training/details_view/view/optimal_zone_recommendation.h"
#include "features/training/details_view/view/session_biomechanics_section.h"
#include "features/training/details_view/view/session_details_parts.h"
#include "features/training/details_view/view/session_efficiency_section.h"
#include "features/training/details_view/view/session_effort_section.h"
#include "features/training/details_view/view/session_laps_table.h"
#include "features/training/details_view/view/session_power_curve_section.h"
#include "features/training/details_view/view/session_section_services.h"
#include "features/training/details_view/view/session_statistics_table.h"
#include "features/training/details_view/view/session_zone_graph.h"

#pragma once

// Every section of the details page, one header each; the page and its tests include them all.
#include "views/session_details/view/optimal_zone_recommendation.h"
#include "views/session_details/view/session_biomechanics_section.h"
#include "views/session_details/view/session_details_parts.h"
#include "views/session_details/view/session_efficiency_section.h"
#include "views/session_details/view/session_effort_section.h"
#include "views/session_details/view/session_laps_table.h"
#include "views/session_details/view/session_power_curve_section.h"
#include "views/session_details/view/session_section_services.h"
#include "views/session_details/view/session_statistics_table.h"
#include "views/session_details/view/session_zone_graph.h"

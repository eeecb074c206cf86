#pragma once

#include <memory>

namespace velmora {

class DuckDBService;
class PowerCurveComparisonCache;
class ServiceRegistry;
class VelmoraDatabase;
struct MetricQueryReaders;

/// The stores the details sections read on their workers. Looked up once by whoever builds the
/// details page; an absent store leaves its section empty.
struct SessionSectionServices
{
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples;
    std::shared_ptr<const MetricQueryReaders> readers;
    /// The sports' comparison power curves kept between pages; none reads them every time.
    std::shared_ptr<PowerCurveComparisonCache> powerCurves;

    static SessionSectionServices fromRegistry(ServiceRegistry &registry);
};

} // namespace velmora

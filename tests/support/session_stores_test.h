#pragma once

#include "core/foundation/registry/service_registry.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

/// The relational store and the sample store in a fresh folder, as sessions are kept.
class SessionStoresTest : public TempDirTest
{
protected:
    /// Call first from SetUp; a sample store that cannot open fails the test.
    void openStores()
    {
        m_db = std::make_unique<VelmoraDatabase>(path("db"));
        auto samples = initializeSampleStore(m_registry, path("samples"));
        ASSERT_TRUE(samples.isSuccess()) << samples.error().message.toStdString();
        m_samples = samples.value();
    }

    ServiceRegistry m_registry;
    std::unique_ptr<VelmoraDatabase> m_db;
    std::shared_ptr<DuckDBService> m_samples;
};

/// Both stores and the repository that keeps sessions in them.
class SessionRepositoryTest : public SessionStoresTest
{
protected:
    void SetUp() override
    {
        openStores();
        if (HasFatalFailure())
            return;
        m_repo = std::make_unique<TrainingSessionRepository>(*m_db, m_samples);
    }

    std::unique_ptr<TrainingSessionRepository> m_repo;
};

} // namespace velmora::test

#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

namespace velmora::test {

/// A fixture with a fresh folder, removed after the test.
class TempDirTest : public ::testing::Test
{
protected:
    QString path(const QString &relative = {}) const
    {
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace velmora::test

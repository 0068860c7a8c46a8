#pragma once

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// Test mode puts every test program under the same ~/.qttest, and ctest runs them side by side, so
// each program that touches disk gets a home of its own. Make it before anything reads a path.
class TestHome
{
public:
    TestHome()
    {
        if (m_dir.isValid())
            qputenv("HOME", QFile::encodeName(m_dir.path()));
        QStandardPaths::setTestModeEnabled(true);
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

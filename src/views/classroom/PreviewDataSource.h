#pragma once

#include "platform/DocumentPreview.h"

#include <QObject>
#include <QString>

// The one file a resources owner shows in its document preview. An owner keeps one and points it at
// each handout it opens in turn.
class PreviewDataSource : public QObject, public DocumentPreviewSource
{
    Q_OBJECT
public:
    using QObject::QObject;

    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }
    // The handout's title: the cached file is named after an encoded key, which reads badly.
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }

    int numberOfPreviewItems() const override { return 1; }
    QUrl previewItemAtIndex(int) const override { return QUrl::fromLocalFile(m_path); }
    QString previewItemTitle(int index) const override
    {
        return m_title.isEmpty() ? DocumentPreviewSource::previewItemTitle(index) : m_title;
    }

private:
    QString m_path;
    QString m_title;
};

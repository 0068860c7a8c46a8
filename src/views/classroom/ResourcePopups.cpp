#include "views/classroom/ResourcePopups.h"

#include "views/classroom/DownloadPopupView.h"
#include "platform/Screen.h"
#include "platform/UiSignal.h"

// Placeholder until the popup and its rows exist: shows nothing and takes no signal.
ResourcePopups::ResourcePopups(Screen *owner, Owner kind) : QObject(owner), m_owner(owner), m_kind(kind) {}

ResourcePopups::~ResourcePopups() = default;

QString ResourcePopups::ownerClass(Owner kind)
{
    switch (kind) {
    case Owner::ClassDetail:
        return QStringLiteral("ClassDetailBoard");
    case Owner::Curriculum:
        return QStringLiteral("CurriculumBoard");
    case Owner::MyClass:
        return QStringLiteral("MyClassBoard");
    }
    return {};
}

DownloadPopupView *ResourcePopups::show(bool, const RecordList &)
{
    return nullptr;
}

bool ResourcePopups::handle(const UiSignal &)
{
    return false;
}

DownloadPopupView *ResourcePopups::videoPopupView() const
{
    return m_videoPopupView;
}

DownloadPopupView *ResourcePopups::downloadPopupView() const
{
    return m_downloadPopupView;
}

Screen *ResourcePopups::presenter() const
{
    return m_presenter ? m_presenter() : m_owner;
}

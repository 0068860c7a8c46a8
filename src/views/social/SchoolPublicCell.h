#pragma once

#include "views/social/PublicAccountRecord.h"

#include <QWidget>

class BaseButton;
class RemoteImageView;
class TextLabel;

// One account of the campus list: logo, name, description and the one action the account offers
// the signed-in user. Rows are reused: load() sets everything, the button's signal included, anew.
class SchoolPublicCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 60;
    // What the button sends, declared by the list.
    static inline const QString kListClass = QStringLiteral("SchoolPublicView");
    static inline const QString ATTENTION = QStringLiteral("ATTENTION");
    static inline const QString CANCEL = QStringLiteral("CANCEL");
    static inline const QString PUBLISH = QStringLiteral("PUBLISH");

    enum class Action { None, Publish, Cancel, Attention };

    explicit SchoolPublicCell(QWidget *parent = nullptr);

    void setDictPublic(const PublicAccountRecord &account) { m_dictPublic = account; }
    PublicAccountRecord dictPublic() const { return m_dictPublic; }
    void load();

    // The one action an account offers: its owner publishes whatever its type; others follow or stop
    // following, except on an account of the unfollowable type.
    static Action actionFor(const PublicAccountRecord &account, const QString &userId);
    Action action() const { return m_action; }

    RemoteImageView *avatar() const { return m_avatar; }
    TextLabel *title() const { return m_title; }
    TextLabel *description() const { return m_description; }
    BaseButton *labelStatus() const { return m_labelStatus; }

private:
    void initSelf();

    PublicAccountRecord m_dictPublic;
    Action m_action = Action::None;
    RemoteImageView *m_avatar = nullptr;
    TextLabel *m_title = nullptr;
    TextLabel *m_description = nullptr;
    BaseButton *m_labelStatus = nullptr;
};

/*
 * Fills one campus account row. load copies the logo, name and description from the record, then
 * asks actionFor which action the signed-in user gets and dresses the single button for it through
 * lookOf. The button sends its signal under the list's class name, carrying the account record it
 * shows.
 */
#include "views/social/SchoolPublicCell.h"

#include "core/FaceText.h"
#include "core/SchoolRequest.h"
#include "platform/RemoteImageView.h"
#include "platform/TextLabel.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"

namespace {

struct ActionLook
{
    QString image;
    QString signal;
    QString accessibleName;
};

ActionLook lookOf(SchoolPublicCell::Action action)
{
    switch (action) {
    case SchoolPublicCell::Action::Publish:
        return {QStringLiteral("public_publish"), SchoolPublicCell::PUBLISH, QStringLiteral("发布")};
    case SchoolPublicCell::Action::Cancel:
        return {QStringLiteral("public_cancel"), SchoolPublicCell::CANCEL, QStringLiteral("取消关注")};
    case SchoolPublicCell::Action::Attention:
        return {QStringLiteral("public_attention"), SchoolPublicCell::ATTENTION, QStringLiteral("关注")};
    case SchoolPublicCell::Action::None:
        break;
    }
    // Action::None gets an empty look, and load never uses it because the button is hidden first.
    return {};
}

} // namespace

SchoolPublicCell::SchoolPublicCell(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("SchoolPublicCell { background: white; }"));
    initSelf();
}

void SchoolPublicCell::initSelf()
{
    m_avatar = AvatarView::initFrame(QRect(15, 10, 40, 40), QString(), Qt::transparent, this);
    m_title = BaseLabel::initLabel(QString(), FaceText::systemFont(14), Qt::black, Qt::AlignLeft | Qt::AlignVCenter, this);
    m_title->setGeometry(65, 10, 200, 25);
    m_description = BaseLabel::initLabel(QString(), FaceText::systemFont(12), Qt::gray, Qt::AlignLeft | Qt::AlignVCenter, this);
    m_description->setGeometry(65, 35, 200, 25);
    m_labelStatus = BaseButton::initBaseBtn(QString(), QString(), this);
    m_labelStatus->setGeometry(252, 0, 60, 60);
}

SchoolPublicCell::Action SchoolPublicCell::actionFor(const PublicAccountRecord &account, const QString &userId)
{
    // Ownership is checked first, so an owner can publish even on an account of the unfollowable
    // type.
    if (account.isOwnedBy(userId))
        return Action::Publish;
    if (account.publicOrgType() == PublicAccountRecord::kUnfollowableType)
        return Action::None;
    // Following state decides between the two remaining actions: a followed account offers Cancel
    // and any other offers Attention.
    return account.inPublicOrgStatus() ? Action::Cancel : Action::Attention;
}

void SchoolPublicCell::load()
{
    m_avatar->setImageUrl(m_dictPublic.picUrl(), QStringLiteral("default_avatar"));
    m_title->setText(m_dictPublic.name());
    m_description->setText(m_dictPublic.description());

    m_action = actionFor(m_dictPublic, SchoolRequest::userId());
    const ActionLook look = lookOf(m_action);
    // The signal carries the account this row shows now, so a reused row never acts on its old one.
    m_labelStatus->clearSignal();
    m_labelStatus->setVisible(m_action != Action::None);
    if (m_action == Action::None)
        return;
    m_labelStatus->setImage(look.image);
    m_labelStatus->setAccessibleName(look.accessibleName);
    m_labelStatus->setSignal(kListClass, look.signal, QVariant::fromValue<Record>(m_dictPublic));
}

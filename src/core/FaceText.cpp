#include "core/FaceText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace FaceText {

QFont systemFont(int points)
{
    QFont font;
    font.setPixelSize(points);
    return font;
}

namespace {

char32_t codePointAt(QStringView text, qsizetype pos, qsizetype *length)
{
    const QChar first = text.at(pos);
    if (first.isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(first, text.at(pos + 1));
    }
    *length = 1;
    return first.unicode();
}

bool extendsCharacter(char32_t c)
{
    // Nothing below the combining marks extends a character: the common case returns at once.
    if (c < 0x300)
        return false;
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)   // variation selectors
        || (c >= 0x1F3FB && c <= 0x1F3FF)                                // skin tones
        || (c >= 0xE0020 && c <= 0xE007F))                               // emoji tags
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

} // namespace

qsizetype characterLength(QStringView text, qsizetype pos)
{
    qsizetype length = 0;
    const char32_t first = codePointAt(text, pos, &length);
    qsizetype end = pos + length;
    if (isRegionalIndicator(first) && end < text.size()) {
        qsizetype next = 0;
        if (isRegionalIndicator(codePointAt(text, end, &next)))
            end += next;
        return end - pos;
    }
    while (end < text.size()) {
        qsizetype next = 0;
        const char32_t c = codePointAt(text, end, &next);
        if (c == 0x200D) {   // a joiner binds the character after it
            end += next;
            if (end < text.size()) {
                codePointAt(text, end, &next);
                end += next;
            }
        } else if (extendsCharacter(c)) {
            end += next;
        } else {
            break;
        }
    }
    return end - pos;
}

qreal Widths::width(QStringView character)
{
    if (character.size() != 1)
        return m_metrics.horizontalAdvance(character.toString());
    const char16_t unit = character.front().unicode();
    if (const auto known = m_single.constFind(unit); known != m_single.constEnd())
        return known.value();
    const qreal measured = m_metrics.horizontalAdvance(QChar(unit));
    m_single.insert(unit, measured);
    return measured;
}

namespace {

const char *const kTextProperty = "kelvaro.faceText";

// The classes of the views marked so far. Qt asks the factories about every object it is asked
// about, some of them half made or half gone (the web engine asks from inside their focus
// handling), so the factory reads the object only once its class is known to be one of ours.
QSet<QString> &markedClasses()
{
    static QSet<QString> classes;
    return classes;
}

QAccessibleInterface *staticTextFactory(const QString &className, QObject *object)
{
    if (object && markedClasses().contains(className) && object->property(kTextProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StaticText);
    return nullptr;
}

} // namespace

void setAccessibleText(QWidget *view, const QString &text)
{
    static const bool installed = [] {
        QAccessible::installFactory(staticTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
    markedClasses().insert(QString::fromLatin1(view->metaObject()->className()));
    view->setProperty(kTextProperty, true);
    view->setAccessibleName(text);
}

} // namespace FaceText

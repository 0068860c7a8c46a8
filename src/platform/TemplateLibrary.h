#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

// One element of a view template. The XML names the kind by its tag:
//
//   <template w="320" h="50" background="#FFFFFF">
//     <image  id="bg" x="0" y="0" w="320" h="50" image="tabbar_bg" mode="fill|fit|aspect-fill"/>
//     <button id="ok" x="..." image="..." image-highlighted="..." image-selected="..." title="确定"
//             title-color="#333333" font-size="15" bold="true" accessible-name="确定"/>
//     <label  id="t" x="..." text="课堂" font-size="10" color="#8C8C8C" align="left|center|right"
//             lines="1 (0: as many as the text needs)"/>
//     <view   id="box" x="..." background="#F2F2F2"> ...elements, framed inside the view... </view>
//   </template>
//
// Every element may carry id, hidden="true", background and accessible-name. Frames are in points and
// relative to the enclosing element. An id is optional (decorations need none) but unique.
struct TemplateElement
{
    enum class Kind { Image, Button, Label, View };

    Kind kind = Kind::View;
    QString id;
    QRect frame;
    bool hidden = false;
    QHash<QString, QString> attributes;   // everything but id, frame and hidden
    QList<TemplateElement> children;      // views only

    bool has(const QString &name) const { return attributes.contains(name); }
    QString attribute(const QString &name, const QString &fallback = {}) const
    {
        return attributes.value(name, fallback);
    }
};

struct ViewTemplate
{
    QString name;
    QSize size;
    QString background;
    QList<TemplateElement> elements;
};

// The view templates the program knows: those compiled in under ":/templates/<Name>.xml", and those
// registered from template packages, which take precedence so that a package can restyle a view.
class TemplateLibrary
{
public:
    // nullptr, logged once per name, when there is no such template or it does not parse.
    static std::shared_ptr<const ViewTemplate> find(const QString &name);

    // Reads one template; on failure returns nullptr and says why in *error.
    static std::shared_ptr<const ViewTemplate> parse(const QString &name, const QByteArray &xml,
                                                     QString *error = nullptr);
    static bool registerTemplate(const QString &name, const QByteArray &xml);

    // Registers every "<Name>.xml" of a zip package; returns how many were taken. The entries are read
    // into memory only; names that climb out of the package, odd names and oversized entries are
    // skipped with a log line.
    static int loadPackage(const QString &zipPath);

    static bool isValidName(const QString &name);
    static constexpr qint64 kMaxTemplateBytes = 512 * 1024;

    // Forgets packages and parsed templates (tests start from the compiled-in set).
    static void reset();
};

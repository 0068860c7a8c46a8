/*
 * Parses XML view templates into ViewTemplate trees with libxml2 and keeps them in one
 * process-wide library with two tables: templates registered from zip packages, and compiled-in
 * resource templates read lazily on first lookup. find consults the packaged table first, then the
 * bundled cache, and only then reads ":/templates/<name>.xml". The bundled result is cached even
 * when it is null, so a missing or broken name is read and logged once. loadPackage walks a zip
 * with minizip, filters entry names, reads each entry under a size limit and hands it to
 * registerTemplate, which parses it and inserts it into the packaged table; reset empties both
 * tables.
 */
#include "platform/TemplateLibrary.h"

#include "platform/Logging.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unzip.h>

// Outside any namespace: Q_INIT_RESOURCE declares the rcc-generated initialiser at global scope.
static void initTemplateResources()
{
    // Registers the "templates" resource so that ":/templates/" paths resolve; find calls this
    // once, on its first lookup that misses both tables.
    Q_INIT_RESOURCE(templates);
}

namespace {

// Bounds the entries visited in one package, counted whether they are taken or skipped; entries
// after the 512th are never examined.
constexpr int kMaxPackageEntries = 512;

struct Library
{
    // Keyed by template name; registering a name again replaces the earlier entry.
    QHash<QString, std::shared_ptr<const ViewTemplate>> packaged;
    QHash<QString, std::shared_ptr<const ViewTemplate>> bundled;   // null: known to be missing or broken
};

Library &library()
{
    // Constructed on the first call, so the tables exist before any static initialiser elsewhere
    // can reach them.
    static Library instance;
    return instance;
}

// A null libxml string becomes a null QString, which number() then reports as missing because it
// is empty.
QString text(const xmlChar *value)
{
    return value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
}

// Walks one parsed document; m_ids gathers ids across the whole tree, so an id must be unique in
// the template, not just among its siblings, and a Reader serves one document only.
class Reader
{
public:
    explicit Reader(xmlDocPtr doc) : m_doc(doc) {}

    // The root needs w and h; background is optional and stays empty when absent, and any other
    // root attribute is ignored.
    bool readTemplate(xmlNodePtr root, ViewTemplate *out)
    {
        if (text(root->name) != QLatin1String("template"))
            return fail(root, QStringLiteral("the root element is <%1>, not <template>").arg(text(root->name)));
        const QHash<QString, QString> attributes = attributesOf(root);
        int width = 0;
        int height = 0;
        if (!number(root, attributes, QStringLiteral("w"), &width)
            || !number(root, attributes, QStringLiteral("h"), &height))
            return false;
        out->size = QSize(width, height);
        out->background = attributes.value(QStringLiteral("background"));
        return readChildren(root, &out->elements);
    }

    QString error() const { return m_error; }

private:
    // Text and comment nodes between elements are skipped; the first bad element stops the walk,
    // leaving *out partly filled and the reason in m_error.
    bool readChildren(xmlNodePtr parent, QList<TemplateElement> *out)
    {
        for (xmlNodePtr node = parent->children; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            TemplateElement element;
            if (!readElement(node, &element))
                return false;
            out->append(std::move(element));
        }
        return true;
    }

    bool readElement(xmlNodePtr node, TemplateElement *out)
    {
        static const QHash<QString, TemplateElement::Kind> kinds = {
            {QStringLiteral("image"), TemplateElement::Kind::Image},
            {QStringLiteral("button"), TemplateElement::Kind::Button},
            {QStringLiteral("label"), TemplateElement::Kind::Label},
            {QStringLiteral("view"), TemplateElement::Kind::View},
        };
        const QString tag = text(node->name);
        // Tag names are matched case-sensitively, so <Image> is refused.
        if (!kinds.contains(tag))
            return fail(node, QStringLiteral("unknown element <%1>").arg(tag));
        out->kind = kinds.value(tag);
        out->attributes = attributesOf(node);
        // An absent id and id="" both come out empty and are not registered, so any number of
        // elements may go without an id.
        out->id = out->attributes.take(QStringLiteral("id"));
        if (!out->id.isEmpty()) {
            if (m_ids.contains(out->id))
                return fail(node, QStringLiteral("the id %1 is used twice").arg(out->id));
            m_ids.insert(out->id);
        }
        // All four of x, y, w and h are required and are removed once read, e.g. x="10.6" gives
        // 11.
        int frame[4] = {};
        const QString names[4] = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"), QStringLiteral("h")};
        for (int i = 0; i < 4; ++i) {
            if (!number(node, out->attributes, names[i], &frame[i]))
                return false;
            out->attributes.remove(names[i]);
        }
        out->frame = QRect(frame[0], frame[1], frame[2], frame[3]);
        // Only the exact text "true" hides; "TRUE" or "1" leave the element shown, and the
        // attribute is removed either way.
        out->hidden = out->attributes.take(QStringLiteral("hidden")) == QLatin1String("true");
        // Non-view elements may contain text but not child elements.
        if (out->kind != TemplateElement::Kind::View) {
            for (xmlNodePtr child = node->children; child; child = child->next) {
                if (child->type == XML_ELEMENT_NODE)
                    return fail(child, QStringLiteral("only a <view> holds elements"));
            }
            return true;
        }
        return readChildren(node, &out->children);
    }

    QHash<QString, QString> attributesOf(xmlNodePtr node) const
    {
        QHash<QString, QString> out;
        for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
            // With inLine set to 1, the attribute's text children are joined into one string,
            // which libxml allocates and which is freed right after conversion.
            xmlChar *value = xmlNodeListGetString(m_doc, attribute->children, 1);
            out.insert(text(attribute->name), text(value));
            xmlFree(value);
        }
        return out;
    }

    // Accepts any decimal from -100000 to 100000 and rounds it: "-0.4" gives 0, "1e6" is out of
    // range, "abc" does not parse, and an empty value counts as missing.
    bool number(xmlNodePtr node, const QHash<QString, QString> &attributes, const QString &name, int *out)
    {
        const QString value = attributes.value(name);
        if (value.isEmpty())
            return fail(node, QStringLiteral("%1 is missing").arg(name));
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || number < -100000 || number > 100000)
            return fail(node, QStringLiteral("%1=\"%2\" is not a length").arg(name, value));
        *out = qRound(number);
        return true;
    }

    bool fail(xmlNodePtr node, const QString &message)
    {
        // The message carries the source line of the offending node, as the parser recorded it.
        m_error = QStringLiteral("line %1: %2").arg(xmlGetLineNo(node)).arg(message);
        return false;
    }

    xmlDocPtr m_doc;
    QSet<QString> m_ids;
    QString m_error;
};

// Refuses absolute paths, names with a colon and any ".." component, then keeps only the last path
// component. "skins/AppTabbar.XML" gives "AppTabbar", while "a/.xml" leaves an empty, invalid
// name. Folders are otherwise ignored, so equal file names in two folders both register, the later
// replacing the earlier.
bool safeEntryName(const QString &entry, QString *templateName)
{
    if (entry.isEmpty() || entry.startsWith(u'/') || entry.startsWith(u'\\') || entry.contains(u':'))
        return false;
    const QStringList parts = entry.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (parts.contains(QStringLiteral("..")))
        return false;
    const QString file = parts.last();
    if (!file.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return false;
    *templateName = file.left(file.size() - 4);
    return TemplateLibrary::isValidName(*templateName);
}

// The entry's bytes, or nothing when it cannot be read or would pass the size limit (a package's
// stated sizes are not trusted: the reading stops at the limit).
bool readEntry(unzFile zip, QByteArray *out)
{
    // Reads in 16 KiB chunks until minizip returns 0 for the end of the entry.
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    QByteArray bytes;
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const int read = unzReadCurrentFile(zip, buffer, sizeof buffer);
        // The check comes before the append, so the buffer never passes the limit: exactly
        // kMaxTemplateBytes is taken, one byte more is refused. A negative count is a minizip read
        // error.
        if (read < 0 || bytes.size() + read > TemplateLibrary::kMaxTemplateBytes) {
            ok = false;
            break;
        }
        if (read == 0)
            break;
        bytes.append(buffer, read);
    }
    // The close also checks the entry's CRC; a damaged entry is not taken.
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        ok = false;
    // On failure *out is left as it was.
    if (ok)
        *out = bytes;
    return ok;
}

} // namespace

// One letter or underscore, then at most 127 letters, digits or underscores, so 128 characters at
// most and never a dot or a slash: "AppTabbar_iPhone" passes, "9x" and "a.b" do not.
bool TemplateLibrary::isValidName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
    return pattern.match(name).hasMatch();
}

std::shared_ptr<const ViewTemplate> TemplateLibrary::parse(const QString &name, const QByteArray &xml,
                                                           QString *error)
{
    QString why;
    std::shared_ptr<ViewTemplate> result;
    // No network, no entity substitution, no DTD loading; errors come back here rather than on stderr.
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    // A failed context allocation takes the same path as unparsable input and ends as "not XML".
    xmlDocPtr doc = context ? xmlCtxtReadMemory(context, xml.constData(), int(xml.size()), "template.xml",
                                                "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)
                            : nullptr;
    if (!doc) {
        const xmlError *last = context ? xmlCtxtGetLastError(context) : nullptr;
        // The parser's own message is used when there is one, trimmed of surrounding whitespace
        // such as a trailing newline.
        why = last && last->message ? QStringLiteral("line %1: %2").arg(last->line).arg(QString::fromUtf8(last->message).trimmed())
                                    : QStringLiteral("not XML");
    } else if (xmlNodePtr root = xmlDocGetRootElement(doc)) {
        auto parsed = std::make_shared<ViewTemplate>();
        parsed->name = name;
        Reader reader(doc);
        if (reader.readTemplate(root, parsed.get()))
            result = std::move(parsed);
        else
            why = reader.error();
    } else {
        why = QStringLiteral("no root element");
    }
    // The document and context are freed on every path; the ViewTemplate holds only copied
    // QStrings, so nothing in it points into them.
    if (doc)
        xmlFreeDoc(doc);
    if (context)
        xmlFreeParserCtxt(context);
    // On success *error is set to an empty string.
    if (error)
        *error = why;
    return result;
}

// The name is checked before any parsing. A successful registration replaces a packaged template
// of the same name and, because find looks at packaged templates first, shadows any bundled one.
bool TemplateLibrary::registerTemplate(const QString &name, const QByteArray &xml)
{
    if (!isValidName(name)) {
        qCWarning(lcApp) << "template name refused:" << name;
        return false;
    }
    QString error;
    auto parsed = parse(name, xml, &error);
    if (!parsed) {
        qCWarning(lcApp).noquote() << "template" << name << "not taken:" << error;
        return false;
    }
    library().packaged.insert(name, std::move(parsed));
    return true;
}

// A package registered after a bundled lookup still wins, because the packaged table is searched
// first on every call.
std::shared_ptr<const ViewTemplate> TemplateLibrary::find(const QString &name)
{
    Library &lib = library();
    if (const auto it = lib.packaged.constFind(name); it != lib.packaged.constEnd())
        return it.value();
    if (const auto it = lib.bundled.constFind(name); it != lib.bundled.constEnd())
        return it.value();

    // The static initialiser runs once, on the first lookup that misses both tables.
    static const bool registered = [] {
        initTemplateResources();
        return true;
    }();
    Q_UNUSED(registered);
    std::shared_ptr<const ViewTemplate> found;
    QFile file(QStringLiteral(":/templates/%1.xml").arg(name));
    // An invalid name takes the warning branch without opening anything, and it is still cached as
    // null below.
    if (!isValidName(name) || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcApp) << "no view template named" << name;
    } else {
        QString error;
        // A bundled file is read at its own size: reading up to the bound would allocate the whole
        // bound for every template, and leave the allocator's large-block threshold raised behind it.
        found = parse(name, file.size() <= kMaxTemplateBytes ? file.readAll() : file.read(kMaxTemplateBytes), &error);
        if (!found)
            qCWarning(lcApp).noquote() << "view template" << name << "is broken:" << error;
    }
    // Caching a null result is what makes a later lookup of the same name return null silently.
    lib.bundled.insert(name, found);
    return found;
}

int TemplateLibrary::loadPackage(const QString &zipPath)
{
    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!zip) {
        qCWarning(lcApp) << "template package cannot be opened:" << zipPath;
        return 0;
    }
    int taken = 0;
    int seen = 0;
    // seen counts every entry visited, directories and skipped ones included; the walk ends at the
    // end of the archive, on a minizip error, or after kMaxPackageEntries entries.
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK && seen < kMaxPackageEntries;
         status = unzGoToNextFile(zip), ++seen) {
        unz_file_info64 info;
        char rawName[1024];
        // A failure to read an entry's header ends the whole walk, not just that entry.
        if (unzGetCurrentFileInfo64(zip, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // minizip leaves a name that fills the buffer unterminated; such names are too long anyway.
        if (info.size_filename >= sizeof rawName)
            continue;
        // The name is decoded as UTF-8 whatever the zip's own flag says.
        const QString entry = QString::fromUtf8(rawName, qsizetype(info.size_filename));
        // Directory entries end in a slash and hold no template.
        if (entry.endsWith(u'/'))
            continue;
        QString name;
        if (!safeEntryName(entry, &name)) {
            qCWarning(lcApp) << "template package entry skipped:" << entry;
            continue;
        }
        QByteArray bytes;
        if (!readEntry(zip, &bytes)) {
            qCWarning(lcApp) << "template package entry unreadable or too large:" << entry;
            continue;
        }
        // Only entries that parse are counted; two entries with the same name count twice, though
        // only the later stays registered.
        if (registerTemplate(name, bytes))
            ++taken;
    }
    unzClose(zip);
    return taken;
}

// Templates already handed out stay alive through their shared pointers; the one-time resource
// registration in find is not undone.
void TemplateLibrary::reset()
{
    library().packaged.clear();
    library().bundled.clear();
}

// Draws the demo course's handouts (数据结构, 第一章 线性表) on A4 upright pages of Chinese text: the
// three-page chapter handout, and the exercises in two copies that differ only in their title line.
// Run it again after changing a page; the output is committed.
//
//   handout-generator handout <output file>
//   handout-generator exercises-a <output file>
//   handout-generator exercises-b <output file>
//
// The text is set in Noto Sans CJK SC (fonts-noto-cjk); the PDF carries the subset of the glyphs it
// uses, so it shows the same on a machine without the font.

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace {

// PDF points of an A4 upright page, at a resolution of 72 dots per inch.
constexpr double kWidth = 595;
constexpr double kHeight = 842;
constexpr double kMargin = 60;
const QString kFamily = QStringLiteral("Noto Sans CJK SC");

const QColor kBand(0x4B, 0xAC, 0x40);
const QColor kInk(0x22, 0x22, 0x22);
const QColor kGrey(0x88, 0x88, 0x88);
const QColor kCell(0xE3, 0xF2, 0xDC);

// Text lines sit on rows 36 points apart below the heading band. The demo's classroom underlines and
// marks the first four rows when it plays the teacher's drawing on the handout, so a row keeps its
// height, and the page's lower right stays clear for the teacher's note picture.
constexpr double rowBaseline(double row)
{
    // Turns a row number into a baseline y in points: row 0 sits at 150 and row 3 at 258.
    // Fractional rows also work, so row 10.5 gives 528, a place between two text rows for a
    // drawing.
    return 150 + 36 * row;
}

class Handout
{
public:
    // The painter starts drawing on the writer right away. pages is the total shown in each footer
    // as "n / pages", so it has to equal the number of page() calls made on this object.
    Handout(QPdfWriter &writer, QString footer, int pages)
        : m_writer(writer), m_painter(&writer), m_footer(std::move(footer)), m_pages(pages)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
    }

    // False when the painter could not begin on the writer, for example when the output file
    // cannot be opened. main then stops before drawing anything.
    bool ok() const { return m_painter.isActive(); }
    // Ending the painter finishes the PDF. Call it only after the last page has been drawn.
    void finish() { m_painter.end(); }

    // Draws the page furniture: a 90-point band holding the title (baseline 52) and an optional
    // subtitle (baseline 76), a rule at y 800, the footer text at 818, and the page number set
    // flush with the right margin.
    void page(const QString &title, const QString &subtitle = {})
    {
        // The post-increment leaves the writer's first page in use on the first call. After it,
        // m_page is the 1-based number of the page being drawn.
        if (m_page++ > 0)
            m_writer.newPage();
        m_painter.fillRect(QRectF(0, 0, kWidth, 90), kBand);
        text(QPointF(kMargin, 52), title, font(24, true), Qt::white);
        if (!subtitle.isEmpty())
            text(QPointF(kMargin, 76), subtitle, font(12), Qt::white);
        const QFont small = font(10);
        m_painter.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
        m_painter.drawLine(QPointF(kMargin, 800), QPointF(kWidth - kMargin, 800));
        text(QPointF(kMargin, 818), m_footer, small, kGrey);
        // On the handout's second page this reads "2 / 3".
        const QString number = QStringLiteral("%1 / %2").arg(m_page).arg(m_pages);
        // The number's width is measured against the writer, so at 72 dpi its right end lands
        // exactly on kWidth - kMargin, at x 535.
        text(QPointF(kWidth - kMargin - QFontMetricsF(small, &m_writer).horizontalAdvance(number), 818), number, small,
             kGrey);
    }

    // Bold lines are set at 18 points and plain ones at 17. indent is measured from the left
    // margin, so two calls on one row can make columns.
    void line(double row, const QString &words, double indent = 0, bool bold = false, const QColor &colour = kInk)
    {
        text(QPointF(kMargin + indent, rowBaseline(row)), words, font(bold ? 18 : 17, bold), colour);
    }

    void bullet(double row, const QString &words)
    {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(kBand);
        // The dot has radius 4 and is centred 5 points right of the margin and 6 above the
        // baseline, so it sits beside the text, which is indented 18.
        m_painter.drawEllipse(QPointF(kMargin + 5, rowBaseline(row) - 6), 4, 4);
        line(row, words, 18);
    }

    // The rectangle is drawn with the band colour as its outline and the label centred in it.
    // Callers give the top edge as a rowBaseline value, so a box hangs below that row's baseline.
    void box(const QRectF &rect, const QString &label, const QColor &fill = kCell, double points = 15)
    {
        m_painter.setPen(QPen(kBand, 1.5));
        m_painter.setBrush(fill);
        m_painter.drawRect(rect);
        m_painter.setFont(font(points));
        m_painter.setPen(kInk);
        m_painter.drawText(rect, Qt::AlignCenter, label);
    }

    // The head is a triangle made of the tip and two points 8 points back from it, at ±150 degrees
    // from the shaft's direction.
    void arrow(QPointF from, QPointF to)
    {
        const QLineF shaft(from, to);
        QPolygonF tip{to};
        for (const double turn : {150.0, -150.0})
            tip << QLineF::fromPolar(8, shaft.angle() + turn).translated(to).p2();
        m_painter.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
        // The shaft stops 5 points short of the tip so its round cap does not stick out past the
        // head. For arrows shorter than 5 points, std::max keeps the end point at from.
        m_painter.drawLine(from, shaft.pointAt(std::max(0.0, 1 - 5 / shaft.length())));
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(kInk);
        m_painter.drawPolygon(tip);
    }

private:
    // Every call builds a new font of the required family, so a size or weight never carries over
    // from one piece of text to the next.
    static QFont font(double points, bool bold = false)
    {
        QFont font(kFamily);
        font.setPointSizeF(points);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        return font;
    }

    void text(QPointF baseline, const QString &words, const QFont &font, const QColor &colour)
    {
        m_painter.setFont(font);
        m_painter.setPen(colour);
        // Drawing text at a point puts the text's baseline at the point's y.
        m_painter.drawText(baseline, words);
    }

    QPdfWriter &m_writer;
    QPainter m_painter;
    QString m_footer;
    int m_pages;
    // The number of pages begun so far, which page() uses to decide whether to start a new page.
    int m_page = 0;
};

// Draws the chapter handout's three pages, which matches the 3 that main passes for the handout.
void chapterHandout(Handout &out)
{
    out.page(QStringLiteral("第一章 线性表"), QStringLiteral("数据结构 · 第 6 讲讲义 · 主讲 王立"));
    out.bullet(0, QStringLiteral("线性表是 n 个数据元素的有限序列"));
    out.bullet(1, QStringLiteral("记作 L = (a1, a2, …, an)，n 为表长"));
    out.bullet(2, QStringLiteral("a1 无前驱，an 无后继，其余各有一个"));
    out.bullet(3, QStringLiteral("n = 0 时称为空表"));
    out.line(5, QStringLiteral("基本操作"), 0, true);
    const QList<QPair<QString, QString>> operations{
        {QStringLiteral("InitList(&L)"), QStringLiteral("构造一个空表")},
        {QStringLiteral("ListInsert(&L, i, e)"), QStringLiteral("在第 i 个位置前插入 e")},
        {QStringLiteral("ListDelete(&L, i, &e)"), QStringLiteral("删除第 i 个元素")},
        {QStringLiteral("LocateElem(L, e)"), QStringLiteral("查找 e 的位序")},
    };
    for (int i = 0; i < operations.size(); ++i) {
        // Each operation's signature goes at indent 18, with its meaning on the same row at indent
        // 230.
        out.line(6 + i, operations.at(i).first, 18);
        out.line(6 + i, operations.at(i).second, 230);
    }
    const QStringList cells{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("…"), QStringLiteral("ai"),
                            QStringLiteral("…"), QStringLiteral("an")};
    for (int i = 0; i < cells.size(); ++i)
        out.box(QRectF(kMargin + 18 + 56 * i, rowBaseline(10.5), 56, 36), cells.at(i));
    out.line(12.6, QStringLiteral("逻辑上相邻的元素依次排列"), 18, false, kGrey);

    out.page(QStringLiteral("1.2 顺序表与链表"), QStringLiteral("数据结构 · 第 6 讲讲义"));
    out.bullet(0, QStringLiteral("顺序表：地址连续，随机存取 O(1)"));
    out.bullet(1, QStringLiteral("插入、删除平均移动一半元素"));
    out.bullet(2, QStringLiteral("链表：结点 = 数据域 + 指针域"));
    out.bullet(3, QStringLiteral("插入、删除只改指针，查找从头走"));
    const QStringList heads{QStringLiteral("比较"), QStringLiteral("顺序表"), QStringLiteral("链表")};
    const QList<QStringList> rows{
        {QStringLiteral("存取第 i 个"), QStringLiteral("O(1)"), QStringLiteral("O(n)")},
        {QStringLiteral("插入、删除"), QStringLiteral("O(n)"), QStringLiteral("O(1)")},
        {QStringLiteral("存储密度"), QStringLiteral("高"), QStringLiteral("较低")},
    };
    // The header boxes sit at y 312. The three 150-point columns reach x 528, inside the right
    // margin at 535. The data rows follow at 34-point steps and end at y 448, above the heading at
    // row 9.6.
    for (int c = 0; c < heads.size(); ++c)
        out.box(QRectF(kMargin + 18 + 150 * c, rowBaseline(4.5), 150, 34), heads.at(c), QColor(0xC8, 0xE6, 0xBE));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < heads.size(); ++c)
            out.box(QRectF(kMargin + 18 + 150 * c, rowBaseline(4.5) + 34 * (r + 1), 150, 34), rows.at(r).at(c), Qt::white);
    }
    out.line(9.6, QStringLiteral("怎样选择存储结构"), 0, true);
    out.line(10.6, QStringLiteral("多按位置查找、少插入删除：顺序表"), 18);
    out.line(11.6, QStringLiteral("多插入删除、表长变化大：链表"), 18);

    out.page(QStringLiteral("1.3 栈与队列"), QStringLiteral("数据结构 · 第 6 讲讲义"));
    out.bullet(0, QStringLiteral("栈：只在栈顶插入删除，后进先出"));
    out.bullet(1, QStringLiteral("队列：队尾插入、队头删除，先进先出"));
    out.bullet(2, QStringLiteral("循环队列空出一格，区分队空和队满"));
    out.bullet(3, QStringLiteral("元素个数 = (rear − front + m) % m"));
    const QStringList stacked{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")};
    for (int i = 0; i < stacked.size(); ++i)
        out.box(QRectF(kMargin + 40, rowBaseline(4.6) + 34 * i, 90, 34), stacked.at(i));
    // The arrow points left at the middle of the top box (17 is half a box's height) and ends 6
    // points right of its edge at kMargin + 130.
    out.arrow(QPointF(kMargin + 200, rowBaseline(4.6) + 17), QPointF(kMargin + 136, rowBaseline(4.6) + 17));
    out.line(4.9, QStringLiteral("栈顶 top"), 210);
    const QStringList queued{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    for (int i = 0; i < queued.size(); ++i)
        out.box(QRectF(kMargin + 80 + 56 * i, rowBaseline(8.6), 56, 34), queued.at(i));
    out.arrow(QPointF(kMargin + 74, rowBaseline(8.6) + 17), QPointF(kMargin + 24, rowBaseline(8.6) + 17));
    out.arrow(QPointF(kMargin + 360, rowBaseline(8.6) + 17), QPointF(kMargin + 310, rowBaseline(8.6) + 17));
    out.line(10.8, QStringLiteral("出队：队头 front"), 18, false, kGrey);
    out.line(10.8, QStringLiteral("入队：队尾 rear"), 260, false, kGrey);
}

void exercises(Handout &out, const QString &copy)
{
    // The copy letter added to the title is the only thing that differs between the A and B
    // exercise files.
    out.page(QStringLiteral("第一章 课后习题 ") + copy, QStringLiteral("数据结构 · 第 6 讲 · 下周课上讲评"));
    out.line(0, QStringLiteral("1. 顺序表中插入一个元素，平均移动几个？"));
    out.line(1, QStringLiteral("2. 在带头结点的单链表中删除第 i 个结点。"));
    out.line(2, QStringLiteral("3. 把单链表就地逆置。"));
    out.line(3, QStringLiteral("4. 怎样用两个栈实现一个队列？"));
    out.line(4, QStringLiteral("5. 入栈序列为 1、2、3、4，写出所有出栈序列。"));
    out.line(5, QStringLiteral("6. 循环队列怎样判断队空和队满？"));
    out.line(7, QStringLiteral("第 2、3 题写出完整代码，其余写出思路。"), 0, false, kGrey);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The kind is read only when there are exactly two arguments. Any other count leaves it empty,
    // which leads to the usage message and exit code 2.
    const QString kind = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (kind != QLatin1String("handout") && kind != QLatin1String("exercises-a") && kind != QLatin1String("exercises-b")) {
        std::fprintf(stderr, "usage: handout-generator handout|exercises-a|exercises-b <output file>\n");
        return 2;
    }
    // The family name has to match an installed family exactly; otherwise the program stops with
    // exit code 1 instead of drawing in another font.
    if (!QFontDatabase::families().contains(kFamily)) {
        std::fprintf(stderr, "the font %s is not installed (fonts-noto-cjk)\n", qPrintable(kFamily));
        return 1;
    }

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    // At 72 dpi one device unit equals one PDF point, which is the unit the k-constants and the
    // row layout assume.
    writer.setResolution(72);
    // With zero margins, the painter's origin is the corner of the page itself.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    const bool handout = kind == QLatin1String("handout");
    writer.setTitle(handout ? QStringLiteral("第一章讲义") : QStringLiteral("课后习题"));
    writer.setCreator(QStringLiteral("Kelvaro handout-generator"));

    // One page for the exercises and three for the handout, which matches the page() calls that
    // each drawing function makes.
    Handout out(writer, QStringLiteral("数据结构 · 第一章 线性表"), handout ? 3 : 1);
    if (!out.ok()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (handout)
        chapterHandout(out);
    else
        exercises(out, kind.endsWith(u'a') ? QStringLiteral("A") : QStringLiteral("B"));
    out.finish();
    return 0;
}

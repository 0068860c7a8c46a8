// Draws the courseware of the demo course (数据结构, 第一章 线性表): five A4 landscape pages of
// Chinese text, boxes and arrows. Run it again after changing a page; the output is committed.
//
//   courseware-generator <output file>
//
// The text is set in Noto Sans CJK SC (fonts-noto-cjk); the PDF carries the subset of the glyphs it
// uses, so it shows the same on a machine without the font. Two weights only: each one is a subset
// of its own in the file.

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>

namespace {

// PDF points of an A4 landscape page, at a resolution of 72 dots per inch.
constexpr double kWidth = 842;
// main sets the writer to 72 dpi with zero margins, so painter coordinates map one to one onto
// these points from the page corner.
constexpr double kHeight = 595;
constexpr double kMargin = 60;
// Used only for the footer's "n / 5", so it must match the number of page calls in main.
constexpr int kPages = 5;
// main refuses to run unless this family is installed, so Qt never substitutes another font.
const QString kFamily = QStringLiteral("Noto Sans CJK SC");

// kBand colours the heading bands and box outlines. kAccent is the thin stripe under a band. kCell
// fills boxes that hold values.
const QColor kBand(0x2E, 0x5E, 0x8C);
const QColor kInk(0x22, 0x22, 0x22);
const QColor kGrey(0x88, 0x88, 0x88);
const QColor kCell(0xDC, 0xE9, 0xF5);
const QColor kAccent(0xF0, 0xC0, 0x40);

// Text lines sit on rows 50 points apart below the heading band. The demo's classroom underlines
// and marks these rows when it plays the teacher's drawing, so a row keeps its height.
constexpr double rowBaseline(double row)
{
    // Row 0 sits at 150, 50 points below the accent stripe, which ends at 100. Fractional rows
    // leave extra space: row 7.2, the lowest used, is at 510, above the footer rule at 548.
    return 150 + 50 * row;
}

// Draws the whole deck onto one QPdfWriter through one QPainter held for the Deck's lifetime.
// titlePage must be called first, because page() starts a new PDF page only when m_page is already
// above zero. The footer numbers also come from m_page.
class Deck
{
public:
    // The painter begins on the writer here. If that fails, ok() is false and main stops before
    // drawing anything.
    explicit Deck(QPdfWriter &writer) : m_writer(writer), m_painter(&writer)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
    }

    bool ok() const { return m_painter.isActive(); }
    // Ending the painter completes the PDF, so nothing may be drawn after this.
    void finish() { m_painter.end(); }

    void titlePage();
    void sequentialList();
    void linkedList();
    void stackAndQueue();
    void summary();

private:
    // Point sizes are PDF points, since the writer runs at 72 dpi. Only Normal and Bold are ever
    // asked for.
    static QFont font(double points, bool bold = false)
    {
        QFont font(kFamily);
        font.setPointSizeF(points);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        return font;
    }

    void page(const QString &title);
    void footer();
    void text(QPointF baseline, const QString &line, const QFont &font, const QColor &colour = kInk);
    void centred(double baseline, const QString &line, const QFont &font, const QColor &colour);
    void bullet(double row, const QString &line, double x = kMargin, double points = 24);
    void box(const QRectF &rect, const QString &label, const QColor &fill = kCell, double points = 20);
    void arrow(QPointF from, QPointF to, const QColor &colour = kInk);

    QPdfWriter &m_writer;
    QPainter m_painter;
    int m_page = 0;
};

void Deck::page(const QString &title)
{
    // After titlePage m_page is 1, so the first heading page calls newPage and becomes page 2. The
    // counter is increased before footer() reads it.
    if (m_page++ > 0)
        m_writer.newPage();
    m_painter.fillRect(QRectF(0, 0, kWidth, 96), kBand);
    m_painter.fillRect(QRectF(0, 96, kWidth, 4), kAccent);
    // Baseline 62 places the 32-point title inside the 96-point band.
    text(QPointF(kMargin, 62), title, font(32, true), Qt::white);
    footer();
}

void Deck::footer()
{
    const QFont small = font(13);
    // The grey rule at 548 separates the footer, whose baselines sit at 574, 21 points above the
    // page's bottom edge at 595.
    m_painter.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
    m_painter.drawLine(QPointF(kMargin, 548), QPointF(kWidth - kMargin, 548));
    text(QPointF(kMargin, 574), QStringLiteral("数据结构 · 第一章 线性表"), small, kGrey);
    const QString number = QStringLiteral("%1 / %2").arg(m_page).arg(kPages);
    // The number is right-aligned by measuring its advance with metrics for the writer, so it ends
    // at kWidth − kMargin = 782. For example, "3 / 5" starts at 782 minus its width.
    text(QPointF(kWidth - kMargin - QFontMetricsF(small, &m_writer).horizontalAdvance(number), 574), number,
         small, kGrey);
}

void Deck::text(QPointF baseline, const QString &line, const QFont &font, const QColor &colour)
{
    m_painter.setFont(font);
    m_painter.setPen(colour);
    m_painter.drawText(baseline, line);
}

void Deck::centred(double baseline, const QString &line, const QFont &font, const QColor &colour)
{
    // Text is centred on the full page width, not between the margins, using metrics for the
    // writer so the measured width matches the drawn text.
    const double width = QFontMetricsF(font, &m_writer).horizontalAdvance(line);
    text(QPointF((kWidth - width) / 2, baseline), line, font, colour);
}

void Deck::bullet(double row, const QString &line, double x, double points)
{
    const double y = rowBaseline(row);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(kBand);
    // The dot sits 0.36 × the point size above the baseline, 8.64 points up for 24-point text. The
    // text starts 22 points to the right of x.
    m_painter.drawEllipse(QPointF(x + 6, y - points * 0.36), 5, 5);
    text(QPointF(x + 22, y), line, font(points));
}

void Deck::box(const QRectF &rect, const QString &label, const QColor &fill, double points)
{
    m_painter.setPen(QPen(kBand, 2));
    m_painter.setBrush(fill);
    m_painter.drawRect(rect);
    m_painter.setFont(font(points));
    m_painter.setPen(kInk);
    // The label is centred in the rectangle; an empty label leaves just the filled box.
    m_painter.drawText(rect, Qt::AlignCenter, label);
}

void Deck::arrow(QPointF from, QPointF to, const QColor &colour)
{
    const QLineF shaft(from, to);
    // The head is a triangle: the tip plus two points 12 long, turned ±150° from the shaft's
    // direction, which is 30° either side of the reversed shaft.
    QPolygonF tip{to};
    for (const double turn : {150.0, -150.0})
        tip << QLineF::fromPolar(12, shaft.angle() + turn).translated(to).p2();
    // The shaft stops inside the head, so that its round cap does not poke through the point.
    m_painter.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
    // A 100-point shaft ends at fraction 0.92, 8 points short of the tip. max keeps the fraction
    // from going negative when the arrow is shorter than 8 points.
    m_painter.drawLine(from, shaft.pointAt(std::max(0.0, 1 - 8 / shaft.length())));
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(colour);
    m_painter.drawPolygon(tip);
}

void Deck::titlePage()
{
    // The title page has no heading band, so it counts itself here instead of through page(), and
    // it is drawn on the writer's first page.
    ++m_page;
    m_painter.fillRect(QRectF(0, 180, kWidth, 150), kBand);
    m_painter.fillRect(QRectF(0, 330, kWidth, 6), kAccent);
    centred(140, QStringLiteral("数据结构"), font(28), kBand);
    centred(278, QStringLiteral("第一章 线性表"), font(54, true), Qt::white);
    centred(396, QStringLiteral("第 6 讲 · 主讲 王立"), font(22), kInk);
    centred(436, QStringLiteral("计算机科学与技术学院"), font(18), kGrey);
    // A row of cells as the chapter's emblem: the list laid out in memory.
    const QStringList letters{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"),
                              QStringLiteral("…"), QStringLiteral("an")};
    const double cell = 46;
    // Five 46-point cells are 230 wide, so the row starts at (842 − 230) / 2 = 306 to be centred.
    double x = (kWidth - cell * letters.size()) / 2;
    for (const QString &letter : letters) {
        box(QRectF(x, 470, cell, 36), letter, kCell, 16);
        x += cell;
    }
    footer();
}

void Deck::sequentialList()
{
    page(QStringLiteral("1.1 顺序表"));
    bullet(0, QStringLiteral("用一组地址连续的存储单元，依次存放表中的元素"));
    bullet(1, QStringLiteral("a[i] 的地址 = 起始地址 + i × 每个元素的字节数"));
    bullet(2, QStringLiteral("按下标随机存取，时间为 O(1)"));
    bullet(3, QStringLiteral("插入、删除要移动后面的元素，平均 O(n)"));

    const QStringList values{QStringLiteral("12"), QStringLiteral("25"), QStringLiteral("31"), QStringLiteral("47"),
                             QStringLiteral("58"), QStringLiteral("63"), QString(), QString()};
    const double cell = 68;
    const double top = 390;
    for (int i = 0; i < values.size(); ++i) {
        // Cells start 22 points in from the margin, lined up with the bullet text above.
        const QRectF rect(kMargin + 22 + i * cell, top, cell, 50);
        box(rect, values[i], values[i].isEmpty() ? QColor(0xF4, 0xF4, 0xF4) : kCell, 22);
        text(QPointF(rect.center().x() - 5, top + 78), QString::number(i), font(15), kGrey);
    }
    // end = 60 + 22 + 8 × 68 = 626, so the length and capacity notes start at 650.
    const double end = kMargin + 22 + values.size() * cell;
    text(QPointF(end + 24, top + 22), QStringLiteral("length = 6"), font(17), kInk);
    text(QPointF(end + 24, top + 48), QStringLiteral("容量 = 8"), font(17), kGrey);
}

void Deck::linkedList()
{
    page(QStringLiteral("1.2 链表"));
    bullet(0, QStringLiteral("结点 = 数据域 + 指针域，由指针把元素串起来"));
    bullet(1, QStringLiteral("逻辑上相邻的元素，存储位置不必相邻"));
    bullet(2, QStringLiteral("已知位置时插入、删除只改指针，O(1)"));
    bullet(3, QStringLiteral("按序号查找要从头指针出发逐个走，O(n)"));

    const double top = 400;
    const double height = 46;
    text(QPointF(kMargin, top + 30), QStringLiteral("head"), font(20, true), kBand);
    // Each node takes 150 points: a 64-wide data box, a 34-wide pointer box, and 52 points for the
    // arrow to the next node.
    double x = kMargin + 90;
    arrow(QPointF(kMargin + 58, top + height / 2), QPointF(x, top + height / 2));
    const QStringList values{QStringLiteral("12"), QStringLiteral("25"), QStringLiteral("31"), QStringLiteral("47")};
    for (int i = 0; i < values.size(); ++i) {
        box(QRectF(x, top, 64, height), values[i], kCell, 22);
        const QRectF next(x + 64, top, 34, height);
        const bool last = i == values.size() - 1;
        // The last node's pointer box holds ∧ and gets no dot or arrow.
        box(next, last ? QStringLiteral("∧") : QString(), QColor(0xF4, 0xF4, 0xF4), 18);
        if (!last) {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(kInk);
            m_painter.drawEllipse(next.center(), 4, 4);
            // The arrow runs from the pointer dot to the left middle of the next data box, which
            // starts 150 points further on.
            arrow(next.center(), QPointF(x + 150, top + height / 2));
        }
        x += 150;
    }
    text(QPointF(kMargin + 90, top + 84), QStringLiteral("数据域"), font(15), kGrey);
    text(QPointF(kMargin + 150, top + 84), QStringLiteral("指针域"), font(15), kGrey);
}

void Deck::stackAndQueue()
{
    page(QStringLiteral("1.3 栈与队列"));
    // The right column starts 20 points past the page middle, at 441.
    const double right = kWidth / 2 + 20;
    text(QPointF(kMargin, rowBaseline(0)), QStringLiteral("栈：后进先出（LIFO）"), font(24, true), kBand);
    bullet(1, QStringLiteral("只在栈顶入栈、出栈"), kMargin, 22);
    text(QPointF(right, rowBaseline(0)), QStringLiteral("队列：先进先出（FIFO）"), font(24, true), kBand);
    bullet(1, QStringLiteral("队尾入队，队头出队"), right, 22);

    // The stack: three cells, the newest on top, with the top pointer beside it.
    const QStringList stacked{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")};
    const double cellTop = 300;
    for (int i = 0; i < stacked.size(); ++i)
        box(QRectF(kMargin + 90, cellTop + i * 48, 120, 48), stacked[i], i == 0 ? QColor(0xFB, 0xE7, 0xB0) : kCell, 22);
    m_painter.setPen(QPen(kBand, 3));
    // These three lines are the stack's open-topped walls, 6 points outside the cells (x 144 and
    // 276). The floor is at 450, 6 below the last cell, which ends at 444.
    m_painter.drawLine(QPointF(kMargin + 84, cellTop - 40), QPointF(kMargin + 84, cellTop + 150));
    m_painter.drawLine(QPointF(kMargin + 84, cellTop + 150), QPointF(kMargin + 216, cellTop + 150));
    m_painter.drawLine(QPointF(kMargin + 216, cellTop + 150), QPointF(kMargin + 216, cellTop - 40));
    // The top pointer comes in from the right and stops at 284, 8 points right of the wall.
    arrow(QPointF(kMargin + 320, cellTop + 24), QPointF(kMargin + 224, cellTop + 24), kBand);
    text(QPointF(kMargin + 250, cellTop + 10), QStringLiteral("栈顶 top"), font(16), kBand);
    // The push arrow points down into the stack; the pop arrow points up out of it.
    arrow(QPointF(kMargin + 130, cellTop - 60), QPointF(kMargin + 130, cellTop - 8));
    arrow(QPointF(kMargin + 170, cellTop - 8), QPointF(kMargin + 170, cellTop - 60));
    text(QPointF(kMargin + 40, cellTop - 40), QStringLiteral("入栈"), font(15), kGrey);
    text(QPointF(kMargin + 182, cellTop - 40), QStringLiteral("出栈"), font(15), kGrey);

    // The queue: four cells, leaving at the front on the left, coming in at the rear on the right.
    const QStringList queued{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // queueLeft = 441 + 60 = 501. The four 60-wide cells reach 741, and the incoming arrow runs
    // from 801 to 747.
    const double queueLeft = right + 60;
    const double queueTop = 330;
    for (int i = 0; i < queued.size(); ++i)
        box(QRectF(queueLeft + i * 60, queueTop, 60, 50), queued[i], kCell, 22);
    // The leaving arrow goes left out of the front, starting 6 points left of the first cell.
    arrow(QPointF(queueLeft - 6, queueTop + 25), QPointF(queueLeft - 60, queueTop + 25));
    arrow(QPointF(queueLeft + 300, queueTop + 25), QPointF(queueLeft + 246, queueTop + 25));
    text(QPointF(queueLeft - 62, queueTop - 8), QStringLiteral("出队"), font(15), kGrey);
    text(QPointF(queueLeft + 262, queueTop - 8), QStringLiteral("入队"), font(15), kGrey);
    text(QPointF(queueLeft - 6, queueTop + 82), QStringLiteral("队头 front"), font(16), kBand);
    text(QPointF(queueLeft + 170, queueTop + 82), QStringLiteral("队尾 rear"), font(16), kBand);
}

void Deck::summary()
{
    page(QStringLiteral("小结与习题"));
    text(QPointF(kMargin, rowBaseline(0)), QStringLiteral("小结"), font(24, true), kBand);
    bullet(1, QStringLiteral("顺序表：随机存取快，插入、删除慢"));
    bullet(2, QStringLiteral("链表：插入、删除快，按序号查找慢"));
    bullet(3, QStringLiteral("栈和队列：只在两端操作的线性表"));
    // Row 4.2 instead of 4 leaves extra space before the exercise heading. The exercises then
    // follow one row apart, at 5.2 to 7.2.
    text(QPointF(kMargin, rowBaseline(4.2)), QStringLiteral("习题"), font(24, true), kBand);
    const QFont exercise = font(22);
    text(QPointF(kMargin + 22, rowBaseline(5.2)), QStringLiteral("1. 在长度为 n 的顺序表中插入一个元素，平均移动几个元素？"), exercise);
    text(QPointF(kMargin + 22, rowBaseline(6.2)), QStringLiteral("2. 写出把单链表就地逆置的算法。"), exercise);
    text(QPointF(kMargin + 22, rowBaseline(7.2)), QStringLiteral("3. 怎样用两个栈实现一个队列？"), exercise);
}

} // namespace

// Exits with 2 for a wrong argument count, 1 for a missing font or a file that cannot be written,
// and 0 once all pages are drawn.
int main(int argc, char **argv)
{
    // The application object must exist before the font database or any font metrics are used.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: courseware-generator <output file>\n");
        return 2;
    }
    // Checked up front, so a missing font fails instead of quietly falling back to another family.
    if (!QFontDatabase::families().contains(kFamily)) {
        std::fprintf(stderr, "the font %s is not installed (fonts-noto-cjk)\n", qPrintable(kFamily));
        return 1;
    }

    // The path is decoded from the process's local 8-bit encoding.
    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    // 72 dpi and zero margins make one painter unit one PDF point with (0, 0) at the page corner,
    // which all the layout constants assume.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    writer.setTitle(QStringLiteral("第一章 线性表"));
    writer.setCreator(QStringLiteral("Kelvaro courseware-generator"));

    Deck deck(writer);
    if (!deck.ok()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    // These five calls are the kPages pages, and adding one needs kPages raised to match.
    deck.titlePage();
    deck.sequentialList();
    deck.linkedList();
    deck.stackAndQueue();
    deck.summary();
    deck.finish();
    return 0;
}

#pragma once

#include "widgets/BaseBoard.h"

#include <QPointer>

class SegmentBar;

// The fifth tab: under a three-part segment bar, the student's courses, wrong answers and test
// statistics, each an embedded scene made on its first choice and kept.
class MeBoard : public BaseBoard
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("MeBoard");
    static inline const QString SEG_ONE = QStringLiteral("SEG_ONE");
    static inline const QString SEG_TWO = QStringLiteral("SEG_TWO");
    static inline const QString SEG_THREE = QStringLiteral("SEG_THREE");

    explicit MeBoard(QWidget *parent = nullptr);

    SegmentBar *segment() const { return m_segment; }
    QWidget *contentView() const { return m_contentView; }
    QWidget *classCtrl() const { return m_classCtrl; }
    QWidget *wrongCtrl() const { return m_wrongCtrl; }
    QWidget *testCtrl() const { return m_testCtrl; }

private:
    void buildContent();
    void choose(const QString &signal);
    QWidget *embed(const QString &identifier);

    SegmentBar *m_segment = nullptr;
    QWidget *m_contentView = nullptr;
    QPointer<QWidget> m_classCtrl;
    QPointer<QWidget> m_wrongCtrl;
    QPointer<QWidget> m_testCtrl;
};

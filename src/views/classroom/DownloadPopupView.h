#pragma once

#include "platform/ListView.h"
#include "platform/Record.h"
#include "platform/ScreenPopup.h"


class BaseButton;
class DownloadPopupCell;
class TextLabel;

// A lecture's recorded lessons or handouts in a dialog over the screen that owns it. The view is
// transparent but takes every touch inside its frame, so the screen under it waits, and it holds the
// keyboard while it shows: Up and Down pick a row, Enter or Space taps it, Escape closes. The close
// button sends the owner's CLOSE with isVideo; the rows send the rest (see DownloadPopupCell).
class DownloadPopupView : public ScreenPopup, public ListDataSource
{
    Q_OBJECT
public:
    static inline const QString kVideoTitle = QStringLiteral("播放课件");
    static inline const QString kHandoutTitle = QStringLiteral("下载讲义");
    static constexpr int kPanelWidth = 283;
    static constexpr int kPanelHeight = 250;
    static constexpr int kListWidth = 279;
    static constexpr int kListHeight = 214;

    explicit DownloadPopupView(QWidget *parent = nullptr);
    ~DownloadPopupView() override;

    void setArrayData(const RecordList &rows) { m_arrayData = rows; }
    RecordList arrayData() const { return m_arrayData; }
    void setIsVideo(bool isVideo) { m_isVideo = isVideo; }
    bool isVideo() const { return m_isVideo; }
    void setIsCurriculum(bool isCurriculum) { m_isCurriculum = isCurriculum; }
    bool isCurriculum() const { return m_isCurriculum; }
    void setIsMyClass(bool isMyClass) { m_isMyClass = isMyClass; }
    bool isMyClass() const { return m_isMyClass; }

    // Builds the dialog once the frame and the properties are set.
    void loadContent();

    ListView *myTableView() const { return m_myTableView; }
    BaseButton *closeButton() const { return m_close; }
    TextLabel *titleLabel() const { return m_title; }
    QWidget *background() const { return m_background; }
    // The row's cell while the row is in view, else nullptr.
    DownloadPopupCell *cell(int row) const;

    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    QString kindOfRow(ListView *list, int row) override;
    void didSelectRow(ListView *list, int row) override;

protected:
    QWidget *initialFocus() const override;

private:
    RecordList m_arrayData;
    bool m_isVideo = false;
    bool m_isCurriculum = false;
    bool m_isMyClass = false;
    QWidget *m_background = nullptr;
    BaseButton *m_close = nullptr;
    TextLabel *m_title = nullptr;
    ListView *m_myTableView = nullptr;
};

#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class FaceTable;

// The shared text helpers: cutting a text into plain runs and face tokens, the height such a text
// needs, the time texts of list rows, and the scaling of picked pictures. The forms without a face
// table use the application's (FaceTable::shared()).
class DataUtils
{
public:
    static constexpr int kLineHeight = 24;
    static constexpr int kFaceSize = 18;
    static constexpr int kMeasureFontSize = 16;

    static DataUtils *sharedInstance();

    // The segments of a text: plain runs, face tokens, a lone "[", and the tail from a "[" on when it
    // is at most 3 characters long. Joined in order they give the text back.
    QStringList getMessageArray(const QString &text) const;
    QStringList getMessageArray(const QString &text, const FaceTable &faces) const;
    // Appends the text's segments to `list`.
    void getMessageRange(const QString &text, QStringList &list) const;
    static void getMessageRange(const QString &text, QStringList &list, const FaceTable &faces);

    // The height of a segment list drawn `width` points wide: 24 a line, a line ending once it has
    // passed width - 18, measured in the 16-point system font.
    double getContentSize(const QStringList &segments, double width) const;
    double getContentSize(const QStringList &segments, double width, const FaceTable &faces) const;

    // "刚刚", "%d分钟前", "%d小时前" or "%d天前" from now to a "yyyyMMdd HH:mm" time, in either
    // direction; a null text for an empty one, "刚刚" for one that is not a time.
    static QString getMessageTime(const QString &time);
    // "yyyyMMdd HH:mm:ss" as "yyyy-MM-dd HH:mm:ss"; a null text when empty or not of that form.
    static QString getChatTime(const QString &time);
    // "yyyyMMdd" as "yyyy.MM.dd"; a null text when empty or not of that form.
    static QString getFormatTime(const QString &date);

    // The picture drawn over a new bitmap `scale` times its size, at pixel ratio 1. A null picture
    // for a null one or a scale that leaves no pixels.
    static QImage scaleImage(const QImage &image, float scale);

    // A picked picture as every screen uploads or sends it: wider than 640 redrawn 640 wide, its
    // height in proportion (at least one row), at pixel ratio 1; a narrower one as it is.
    static constexpr int kUploadWidth = 640;
    static QImage fitForUpload(const QImage &image);

private:
    DataUtils();
    ~DataUtils();
    class Measure;
    mutable std::unique_ptr<Measure> m_measure;
};

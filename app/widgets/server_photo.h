#pragma once
// A hall photo from the back end, fetched with the signed-in user's token:
// a square of the given side with the picture cropped to fill it, or without
// a side the picture fitted into the space given; rounded corners; a broken
// picture icon when it cannot be loaded. A tap runs the caller's action, or
// by default opens the photo over the window (`photoFull`) zoomable 5 times.

#include <QImage>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ServerPhoto : public QWidget {
    Q_OBJECT
public:
    ServerPhoto(qint64 photoId, std::optional<int> side = std::nullopt, QWidget *parent = nullptr);

    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
    bool loaded() const { return !_image.isNull(); }
    bool failed() const { return _failed; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // The load ended, either way.
    void settled();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> load();

    qint64 _photoId;
    std::optional<int> _side;
    std::function<void()> _onTap;
    QImage _image;
    bool _failed = false;
};

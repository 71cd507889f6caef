#pragma once
// A person's face: the photo the back end keeps when there is one, else the
// initial in a bronze circle (also while the photo loads or when it fails).

#include <QImage>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class Avatar : public QWidget {
    Q_OBJECT
public:
    explicit Avatar(const QString &name, int size = 40, QWidget *parent = nullptr);
    void setName(const QString &name);
    // The stored photo to show instead of the initial; none shows the initial.
    void setPhoto(std::optional<qint64> photoId);
    // The first whole character of the name in upper case, "?" when empty.
    static QString initial(const QString &name);
    QString shown() const { return initial(_name); }
    bool showsPhoto() const { return !_image.isNull(); }
    QSize sizeHint() const override { return {_size, _size}; }

Q_SIGNALS:
    // A photo's load ended, either way.
    void photoSettled();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QCoro::Task<> load(qint64 photoId);

    QString _name;
    int _size;
    std::optional<qint64> _photoId;
    QImage _image;
};

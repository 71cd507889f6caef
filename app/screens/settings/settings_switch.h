#pragma once
// A switch row of the settings sheets: a title, a grey line under it that
// may wrap, and the switch at the end. The whole row toggles; without an
// action it is read-only.

#include <QAbstractButton>

#include <functional>

class QLabel;

class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    SettingsSwitch(const QString &key, const QString &title, bool on, std::function<void(bool)> onChange = {},
                   QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);
    QString subtitle() const;
    bool readOnly() const { return !_onChange; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *_title;
    QLabel *_subtitle;
    std::function<void(bool)> _onChange;
};

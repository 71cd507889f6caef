#pragma once
// The body of the Langame sheet: whether the back end's link to Langame is
// on and working, the director's switch of it (the sheet's working copy;
// the server learns it with «Сохранить») and «Проверить сейчас», which asks
// the back end to fetch Langame's payments at once.

#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/settings.h"

class Btn;
class KV;
class QLabel;
class QVBoxLayout;
class SettingsSwitch;

class LangamePanel : public QWidget {
    Q_OBJECT
public:
    // link: the state as the sheet opened; on: the working copy's switch;
    // onChanged stores a new value there.
    LangamePanel(const LangameLink &link, bool on, bool canSwitch, std::function<void(bool)> onChanged,
                 QWidget *parent = nullptr);

    // "отключён", "подключён", "ошибка", "не подключён к этому клубу",
    // "ключ Langame не задан на сервере", and its colour.
    static QString statusText(const LangameLink &link, bool on);
    static QColor statusColor(const LangameLink &link, bool on);

    bool checking() const { return _checking; }
    QCoro::Task<> check();

private:
    static QString checkedText(const LangameLink &link);
    static QString paidText(const LangameLink &link);
    void sync();

    LangameLink _link;
    bool _on;
    bool _checking = false;
    std::function<void(bool)> _onChanged;
    SettingsSwitch *_switch;
    KV *_status = nullptr;
    QVBoxLayout *_statusSlot;
    QWidget *_checkRow;
    Btn *_check;
};

#pragma once
// The owner's block at the foot of «Вызовы» that makes the guests'
// "Позвать оператора" files: one for every PC of the diskless image (the
// PC's number comes from the computer's name), or one for a PC given by
// number or by name. It reads the club's call key once per showing, keeps
// it in memory only, saves the file into Downloads and opens the folder
// (without the folder the text goes to the clipboard), and lets the owner
// try the link as PC 18.

#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/data/calls.h"

class QLineEdit;
class QVBoxLayout;

class CallShortcutBlock : public QWidget {
    Q_OBJECT
public:
    explicit CallShortcutBlock(QWidget *parent = nullptr);

    // "Скачать ярлык для этого ПК" with what the field holds.
    void downloadTyped();
    void downloadCommon();
    void tryAsPc18();

private:
    QCoro::Task<> fetch();
    void showKey(const CallKey &key);
    void showError(const QString &error);
    void download(const QString &place, const QString &fileName);

    QVBoxLayout *_column;
    std::optional<CallKey> _key;
    QPointer<QLineEdit> _field;
};

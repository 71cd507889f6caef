#pragma once
// The block "Данные" of the technical page: the raw records of one kind of
// data as the back end sends them, read-only, and saved whole to a JSON
// file. It keeps its own key and request: the page's reloads leave it be.
// The first read starts when the block is first shown.

#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/data/tech.h"
#include "widgets/page_blocks.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class Btn;

// The dark box of the JSON text: as tall as its lines, 360 at most.
class TechJsonBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxHeight = 360;
    explicit TechJsonBox(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;
    QPlainTextEdit *edit() const { return _edit; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPlainTextEdit *_edit;
};

class TechDataView : public Block {
    Q_OBJECT
public:
    explicit TechDataView(QWidget *parent = nullptr);

    QString key() const { return _key; }
    // Picks a kind and reads it (also the same one again).
    void pick(const QString &key);
    // Saves the whole text of the shown answer.
    void download();
    // The whole text of the shown answer, empty before one.
    QString wholeText() const { return _answer ? Tech::jsonText(_answer->rows) : QString(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> load();
    void sync();

    QString _key = QStringLiteral("shift");
    std::optional<Tech::DataAnswer> _answer;
    QString _answerKey; // the key _answer was read for: a file names its own rows
    std::optional<QString> _error;
    bool _started = false;
    quint64 _generation = 0;

    QComboBox *_keys;
    QWidget *_skeleton;
    QLabel *_errorText;
    TechJsonBox *_box;
    Btn *_download;
};

/*
 * Reads the records of one key, shows them as text and saves them to a file. Both the first show
 * and a pick start load(), which stores either an answer or an error and then calls sync(), the
 * one place that decides which widgets are visible. Reads may overlap, so each takes a number from
 * _generation and only the latest may store its result. The box shows the answer's shown text,
 * while a download writes all of its rows.
 */
#include "screens/tech/tech_data_view.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/club_time.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/platform.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/skeleton.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

// The records read as code: the system's fixed-width face at 11 px.
QFont monoFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(11);
    return f;
}

} // namespace

TechJsonBox::TechJsonBox(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Tl::Gap::line, Tl::Gap::item, Tl::Gap::tight, Tl::Gap::item);
    _edit = new QPlainTextEdit;
    _edit->setObjectName(QStringLiteral("dataJson"));
    _edit->setReadOnly(true);
    _edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    _edit->setFrameShape(QFrame::NoFrame);
    _edit->setFont(monoFont());
    _edit->viewport()->setAutoFillBackground(false);
    QPalette pal = _edit->palette();
    // The editor's own background is made transparent so that the rounded box painted by the
    // parent shows through.
    pal.setColor(QPalette::Base, Tl::transparent);
    pal.setColor(QPalette::Text, Tl::soft);
    _edit->setPalette(pal);
    column->addWidget(_edit);
}

// Sizes the box to its text. Wrapping is off, so counting line breaks is enough: three breaks make
// four lines, and an empty text still counts as one. Room for the horizontal scroll bar is always
// included, and beyond maxHeight the editor scrolls.
void TechJsonBox::setText(const QString &text)
{
    _edit->setPlainText(text);
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    const QFontMetrics fm(_edit->font());
    const int content = lines * fm.lineSpacing() + 2 * int(_edit->document()->documentMargin())
                        + _edit->horizontalScrollBar()->sizeHint().height();
    setFixedHeight(qMin(maxHeight, content + 2 * Tl::Gap::item));
}

QString TechJsonBox::text() const { return _edit->toPlainText(); }

void TechJsonBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::field);
    p.drawRoundedRect(QRectF(rect()), Tl::radius, Tl::radius);
}

TechDataView::TechDataView(QWidget *parent) : Block(QStringLiteral("Данные"), {}, parent)
{
    setObjectName(QStringLiteral("techData"));
    _keys = new QComboBox;
    _keys->setObjectName(QStringLiteral("dataKey"));
    _keys->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _keys->setMinimumContentsLength(8);
    // activated fires only for a choice made by the user, also when the same entry is chosen
    // again, which makes picking the current key a way to read it anew.
    connect(_keys, &QComboBox::activated, this, [this](int index) { pick(_keys->itemData(index).toString()); });
    addWidget(_keys);
    addWidget(hintLabel(QStringLiteral("Только просмотр, последние 200 записей. Пароли и PIN скрыты. Копия всех данных "
                                       "— в «Настройках».")));
    _errorText = textLabel(QString(), Tl::Text::label.withColor(Tl::red), {.wrap = true});
    _errorText->setObjectName(QStringLiteral("dataError"));
    addWidget(_errorText);
    _skeleton = new Skeleton(120);
    addWidget(_skeleton);
    _box = new TechJsonBox;
    addWidget(_box);
    BtnLook text;
    text.text = true;
    text.icon = QStringLiteral("download");
    _download = new Btn(QStringLiteral("Скачать раздел"), [this] { download(); }, text);
    _download->setObjectName(QStringLiteral("dataDownload"));
    auto *row = new QHBoxLayout;
    row->addWidget(_download);
    row->addStretch(1);
    addLayout(row);
    sync();
}

void TechDataView::showEvent(QShowEvent *event)
{
    Block::showEvent(event);
    // Showing the block again does not read again. pick() sets the flag too, so a key picked
    // before the first show is not read twice.
    if (!_started) {
        _started = true;
        runReported(load(), QStringLiteral("данные"));
    }
}

void TechDataView::pick(const QString &key)
{
    _key = key;
    _started = true;
    runReported(load(), QStringLiteral("данные"));
}

// Reads _key and keeps the result only if no newer read has begun. If one pick takes number 1 and
// the next takes 2, the first answer finds 1 != 2 and is dropped, whichever arrives first. The key
// is copied before the wait because _key may change during it.
QCoro::Task<> TechDataView::load()
{
    const quint64 generation = ++_generation;
    const QPointer<TechDataView> self(this);
    const QString key = _key;
    std::optional<Tech::DataAnswer> answer;
    std::optional<QString> error;
    try {
        answer = co_await Tech::loadData(key);
    } catch (...) {
        error = errorText(std::current_exception());
    }
    // A later pick replaced this read, or the page went.
    if (!self || generation != _generation)
        co_return;
    if (answer) {
        _answer = std::move(answer);
        _answerKey = key;
        _error.reset();
    } else {
        // A failure also discards the previous answer, so after a finished read either _answer or
        // _error is set, not both.
        _error = error;
        _answer.reset();
    }
    sync();
}

// Derives what is visible from _error and _answer: an error shows its text, an answer shows the
// box and the download button, and neither shows the skeleton. A pick does not call this, so the
// old rows stay on screen until the new read ends.
void TechDataView::sync()
{
    const bool failed = _error.has_value();
    const bool shown = !failed && _answer.has_value();
    _errorText->setVisible(failed);
    if (failed)
        _errorText->setText(*_error);
    _skeleton->setVisible(!failed && !shown);
    _box->setVisible(shown);
    _download->setVisible(shown);
    const bool keys = shown && !_answer->keys.isEmpty();
    _keys->setVisible(keys);
    if (!shown)
        return;
    if (keys) {
        // Refilling moves the current index, so the box's signals are blocked meanwhile. An entry
        // reads like "shift · 12" but carries the bare key as its data, which findData matches; a
        // key missing from the list gives -1, no selection.
        const QSignalBlocker quiet(_keys);
        _keys->clear();
        for (const Tech::DataKey &k : _answer->keys)
            _keys->addItem(k.key + QStringLiteral(" · ") + QString::number(k.count), k.key);
        _keys->setCurrentIndex(_keys->findData(_key));
    }
    _box->setText(_answer->shown);
}

// Does nothing before the first answer or after a failed read. Errors in saving are caught here
// and shown as a message, because this runs from a button click and an exception must not escape
// into Qt's event loop.
void TechDataView::download()
{
    if (!_answer)
        return;
    // While another key loads, the rows shown are still the old key's.
    const QString name = Tech::dataFileName(_answerKey, clubClock(clockNow()).date());
    try {
        Platform::files().save(QStringLiteral("Скачать раздел"), name, wholeText().toUtf8());
    } catch (const std::exception &e) {
        sayOn(this, QStringLiteral("Не сохранилось: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        sayOn(this, QStringLiteral("Не сохранилось"));
    }
}

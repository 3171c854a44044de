#pragma once
// The digits-only key filter for numeric inputs (age, item number, skin number...).
// Typed keys: "0" to "9", Backspace and Enter are kept; any other character is dropped with
// a beep and the self-closing "you must enter a number" notice. Navigation keys (arrows,
// Home, End, Delete, Tab) and shortcuts pass, since they type nothing. Persian and
// Arabic-Indic digits typed on a Persian keyboard are kept and written as "0" to "9".
// Text that reaches the input some other way (paste by shortcut, context menu, middle
// click or drop) is refused whole with the same notice when it holds anything but digits.
#include <QObject>
#include <QString>

class QLineEdit;

namespace zemtal::ui {

enum class KeyVerdict { Keep, Refuse, Pass };

// The decision for one typed key (no window needed).
KeyVerdict classifyKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// "0".."9" for an ASCII, Persian or Arabic-Indic digit; a null QChar otherwise.
QChar asciiDigit(QChar c);
// True when every character is an ASCII digit (the empty text included).
bool isDigitsOnly(const QString& text);
// Persian and Arabic-Indic digits written as ASCII digits; other characters unchanged.
QString withAsciiDigits(const QString& text);

class DigitsOnlyFilter : public QObject {
    Q_OBJECT
public:
    // Guards the input; the filter is owned by it.
    static DigitsOnlyFilter* install(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DigitsOnlyFilter(QLineEdit* edit);
    void refuse();
    void onTextEdited(const QString& text);

    QLineEdit* edit_;
    QString lastGood_;
};

} // namespace zemtal::ui

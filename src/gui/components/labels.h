#pragma once
#include <QString>

class QLabel;
class QWidget;

namespace sonarvo {

// A control's accessible name from a caption: mnemonic markers and a trailing colon removed.
QString AccessibleCaption(const QString& caption);

// Sets a label's text and names the control it labels (its buddy) after it, so that screen
// readers and desktop automation find the control by its label.
void SetLabelCaption(QLabel* label, const QString& text);

// A label that labels control: buddy, accessible name and text in one.
QLabel* MakeLabel(const QString& text, QWidget* control, QWidget* parent = nullptr);

}  // namespace sonarvo

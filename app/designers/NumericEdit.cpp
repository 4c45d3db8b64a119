/*
 * A blank text becomes "0" before parsing, so emptying the edit puts the bar at its minimum (5 for
 * the 5..80 frame size) instead of raising.
 */
#include "NumericEdit.h"

#include "IntegerText.h"

#include <QLineEdit>
#include <QSlider>

void ApplyNumericEdit(QLineEdit& Edit, QSlider& TrackBar)
{
    if (Edit.text().trimmed().isEmpty())
        Edit.setText(QStringLiteral("0"));
    TrackBar.setValue(StrToInt(Edit.text()));
}

// The Qt widgets behind the library's objects, for code that works with
// this toolkit alone (its tests). A file of its own: no role of the face
// needs it, and the Windows face has no such accessors.
#pragma once

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/qt/controls.h"
#include "forms/qt/form_window.h"

TFormWindow* QtWidget(const TForm* form);
QWidget* QtWidget(const TControl* control);
TGroupBoxWidget* QtWidget(const TGroupBox* control);
TLabelWidget* QtWidget(const TLabel* control);
TEditWidget* QtWidget(const TEdit* control);
TButtonWidget* QtWidget(const TButton* control);

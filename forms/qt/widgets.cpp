#include "forms/qt/widgets.h"

TFormWindow* QtWidget(const TForm* form) { return dynamic_cast<TFormWindow*>(&form->Peer()); }

QWidget* QtWidget(const TControl* control) { return WidgetOf(control->Peer()); }

TGroupBoxWidget* QtWidget(const TGroupBox* control) {
  return dynamic_cast<TGroupBoxWidget*>(&control->Peer());
}

TLabelWidget* QtWidget(const TLabel* control) {
  return dynamic_cast<TLabelWidget*>(&control->Peer());
}

TEditWidget* QtWidget(const TEdit* control) { return dynamic_cast<TEditWidget*>(&control->Peer()); }

TButtonWidget* QtWidget(const TButton* control) {
  return dynamic_cast<TButtonWidget*>(&control->Peer());
}

/*
 * Maps each kind to its class; only buttons and radio boxes are given the events interface, since
 * the other kinds raise none.
 */
#include "ui/ControlFactory.h"

#include "ui/Button.h"
#include "ui/EditBox.h"
#include "ui/Label.h"
#include "ui/PicBox.h"
#include "ui/RadioBox.h"
#include "ui/TransLabel.h"

std::unique_ptr<Control> MakeControl(const ControlDefinition& definition, ControlEvents& events) {
  switch (definition.kind) {
    case ControlKind::Label: return std::make_unique<Label>(definition);
    case ControlKind::EditBox: return std::make_unique<EditBox>(definition);
    case ControlKind::PicBox: return std::make_unique<PicBox>(definition);
    case ControlKind::Button: return std::make_unique<Button>(definition, events);
    case ControlKind::RadioBox: return std::make_unique<RadioBox>(definition, events);
    case ControlKind::TransLabel: return std::make_unique<TransLabel>(definition);
  }
  // A kind value outside the six cases falls out of the switch and yields nullptr.
  return nullptr;
}

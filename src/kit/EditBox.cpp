/*
 * Builds the one-line box on QLineEdit; its content passes through the widget's text.
 */
#include "kit/EditBox.h"

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {}

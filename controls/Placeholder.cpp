// Replaced by the first control.

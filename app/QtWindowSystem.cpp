// Placeholder until the Qt window-system layer lands.

// Keeps a folder library valid while it has no unit of its own.

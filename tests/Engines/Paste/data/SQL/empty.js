// Stands in for a script the hook does not need.

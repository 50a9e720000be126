// Headless test harness (placeholder).
int pickfall_harness_placeholder() { return 0; }

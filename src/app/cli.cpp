// Command line of the pickfall binary (placeholder until the verbs land).
int pickfall_cli_placeholder() { return 0; }

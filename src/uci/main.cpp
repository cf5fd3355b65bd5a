// Program entry: start-up, the command loop, shutdown.
int main() { return 0; }

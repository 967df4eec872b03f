// An empty program that does nothing and reports success.
int main() { return 0; }

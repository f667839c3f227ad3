// Makes the test programs' precompiled headers; runs nothing.
int main() { return 0; }

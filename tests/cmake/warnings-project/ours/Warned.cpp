// A warning only our options ask for (-Wall: an unused variable).
int Warned() {
    int unused = 0;
    return 1;
}

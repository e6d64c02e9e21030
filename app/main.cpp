#include <cstdio>

int main() {
    std::puts("playhouse");
    return 0;
}

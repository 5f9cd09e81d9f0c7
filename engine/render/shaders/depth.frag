// The shadow map's pass writes depth only.
void main() {}

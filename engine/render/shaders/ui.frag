in vec2 vUv;
in vec4 vColor;
in float vEdge;
uniform sampler2D uTex;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    vec4 c = vColor;
    if (uCoverage == 2) c.a *= EdgeCoverage(t.r, vEdge);
    else if (uCoverage == 1) c.a *= t.r;
    else c *= t;
    fragColor = c;
}

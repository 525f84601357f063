uniform sampler2D picture;
uniform float fBlurLevel;
vec4 Main(vec2 uv) {
  vec2 step = vec2(fBlurLevel / 800.0, 0.0);
  return (texture(picture, uv - step) + texture(picture, uv + step)) * 0.5;
}

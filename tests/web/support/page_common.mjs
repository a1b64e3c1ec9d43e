// What both drivers' pages do alike, on top of their own evaluate() and
// click(x, y).
export class PageCommon {
  // Polls until the expression is truthy; the timeout only guards against a hang.
  async waitFor(expression, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`waitFor: still false after ${timeoutMs} ms: ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  async rect(selector) {
    const rect = await this.evaluate(`(() => {
      const element = document.querySelector(${JSON.stringify(selector)});
      if (!element) return null;
      const r = element.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    })()`);
    if (!rect) throw new Error(`rect: no element ${selector}`);
    return rect;
  }

  // A real click at the element's centre.
  async clickElement(selector) {
    const r = await this.rect(selector);
    await this.click(r.x + r.width / 2, r.y + r.height / 2);
  }
}
